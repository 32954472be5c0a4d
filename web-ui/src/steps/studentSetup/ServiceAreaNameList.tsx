import { Button } from "../../components/Button";

export interface ServiceAreaNameListProps {
  names: readonly string[];
  onChoose: (name: string) => void;
  onDelete: (name: string) => void;
  onAddNew: () => void;
}

// The offered names of one row; each can be chosen or struck from the presets.
export function ServiceAreaNameList({
  names,
  onChoose,
  onDelete,
  onAddNew,
}: ServiceAreaNameListProps) {
  return (
    <div
      role="group"
      aria-label="Service area names"
      className="absolute top-full left-0 z-20 mt-1 w-max min-w-full max-w-sm rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] p-2 shadow-xl"
    >
      <ul className="max-h-64 overflow-y-auto">
        {names.map((name, index) => (
          <li key={`${String(index)}-${name}`} className="flex items-center gap-1">
            <button
              type="button"
              className="min-w-0 flex-1 rounded-lg px-3 py-2 text-left wrap-anywhere text-sm text-[var(--theme-text)] hover:bg-[var(--theme-primary-soft)]"
              onClick={() => {
                onChoose(name);
              }}
            >
              {name}
            </button>
            <button
              type="button"
              aria-label={`Delete ${name}`}
              title={`Delete ${name}`}
              className="rounded-lg px-2 py-1 text-sm font-semibold text-[var(--theme-text-muted)] hover:bg-red-50 hover:text-red-800"
              onClick={() => {
                onDelete(name);
              }}
            >
              X
            </button>
          </li>
        ))}
      </ul>
      <div className="mt-1 border-t border-[var(--theme-border)] pt-2">
        <Button variant="text" className="w-full justify-start" onClick={onAddNew}>
          Add new service area
        </Button>
      </div>
    </div>
  );
}
