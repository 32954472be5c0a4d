import { useLayoutEffect, useRef } from "react";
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
  const nameButtons = useRef<(HTMLButtonElement | null)[]>([]);
  const addButton = useRef<HTMLButtonElement>(null);
  // The place of the name struck last and the list it was struck from, until the list changes.
  const struck = useRef<{ index: number; from: readonly string[] } | null>(null);

  // A struck name's buttons leave the document: the focus goes to the name that took its place,
  // else the one before it, else the add button (the browser would drop it to the page).
  useLayoutEffect(() => {
    const strike = struck.current;
    if (strike === null || strike.from === names) return;
    struck.current = null;
    const neighbour = nameButtons.current[Math.min(strike.index, names.length - 1)];
    (neighbour ?? addButton.current)?.focus();
  }, [names]);

  return (
    <div
      role="group"
      aria-label="Service area names"
      className="absolute top-full left-0 z-20 mt-1 w-max min-w-full max-w-sm rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] p-2 shadow-xl"
    >
      <ul role="list" className="max-h-64 overflow-y-auto">
        {names.map((name, index) => (
          <li key={`${String(index)}-${name}`} className="flex items-center gap-1">
            <button
              ref={(button) => {
                nameButtons.current[index] = button;
              }}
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
                struck.current = { index, from: names };
                onDelete(name);
              }}
            >
              X
            </button>
          </li>
        ))}
      </ul>
      <div className="mt-1 border-t border-[var(--theme-border)] pt-2">
        <Button ref={addButton} variant="text" className="w-full justify-start" onClick={onAddNew}>
          Add new service area
        </Button>
      </div>
    </div>
  );
}
