import { SectionCard } from "../../forms/SectionCard";
import type { AudienceOption } from "./serviceAreaPresets";

export function AudiencesCard({
  options,
  chosen,
  onToggle,
}: {
  options: readonly AudienceOption[];
  chosen: readonly string[];
  onToggle: (audience: string, ticked: boolean) => void;
}) {
  return (
    <SectionCard
      title="Packet audiences"
      description="Choose which Dashboard-defined packet versions this project should include. Page visibility will be configured later."
    >
      {options.length === 0 ? (
        <p className="text-sm text-[var(--theme-text-muted)]">
          Add packet audiences from Dashboard settings before selecting versions for this project.
        </p>
      ) : (
        <fieldset className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
          <legend className="sr-only">Packet audiences</legend>
          {options.map((option) => {
            const ticked = chosen.includes(option.value);
            return (
              <label
                key={option.value}
                className={`flex cursor-pointer items-center gap-3 rounded-xl border p-4 text-sm font-semibold transition ${
                  ticked
                    ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)] text-[var(--theme-primary)]"
                    : "border-[var(--theme-border)] bg-[var(--theme-surface)] text-[var(--theme-text)] hover:bg-[var(--theme-surface-muted)]"
                }`}
              >
                <input
                  type="checkbox"
                  className="size-4 accent-[var(--theme-primary)]"
                  checked={ticked}
                  onChange={(event) => {
                    onToggle(option.value, event.target.checked);
                  }}
                />
                {option.label}
              </label>
            );
          })}
        </fieldset>
      )}
    </SectionCard>
  );
}
