import type { DataSheetDraft, GoalResponse } from "../../api";
import { SectionCard } from "../../forms/SectionCard";

/** Blank rows under the heading of each previewed table. */
const BLANK_ROWS = 4;

export interface PacketTablePreviewProps {
  sheet: DataSheetDraft;
  /** The attached goals that the project has. */
  attached: readonly GoalResponse[];
}

function BlankTable({ sheet }: { sheet: DataSheetDraft }) {
  return (
    <table className="w-full border-collapse text-xs">
      <thead>
        <tr>
          {sheet.columns.map((column) => (
            <th
              key={column.id}
              scope="col"
              style={column.width_percent ? { width: `${column.width_percent}%` } : undefined}
              className="border border-[var(--theme-border)] bg-[var(--theme-primary-soft)] px-1.5 py-1 text-left align-top font-semibold text-[var(--theme-primary)]"
            >
              {column.title || "Untitled"}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {Array.from({ length: BLANK_ROWS }, (_row, rowIndex) => (
          <tr key={rowIndex}>
            {sheet.columns.map((column) => (
              <td key={column.id} className="h-7 border border-[var(--theme-border)] px-1.5">
                {column.column_type === "checkbox" && (
                  <input type="checkbox" disabled aria-label="Blank checkbox cell" />
                )}
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

// What the packet prints for the sheet: each blank copy under the attached goals' summaries.
export function PacketTablePreview({ sheet, attached }: PacketTablePreviewProps) {
  const count = sheet.blank_instance_count;
  return (
    <SectionCard
      title="Packet table preview"
      description="Goal summaries appear above each blank table instance."
    >
      {attached.length === 0 ? (
        <p className="text-sm text-[var(--theme-text-muted)]">
          Attach at least one goal to preview sheet targets.
        </p>
      ) : (
        <div className="flex flex-col gap-4">
          {Array.from({ length: count }, (_copy, copyIndex) => (
            <section
              key={copyIndex}
              aria-label={`Blank table ${copyIndex + 1} of ${count}`}
              className="rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] p-3"
            >
              <p className="text-xs font-bold tracking-wider text-[var(--theme-accent)] uppercase">
                Blank table {copyIndex + 1} of {count}
              </p>
              <ul role="list" className="mt-2 flex flex-col gap-1">
                {attached.map((goal) => (
                  <li key={goal.id} className="text-xs wrap-anywhere text-[var(--theme-text)]">
                    <span className="font-semibold">{goal.title}</span>: {goal.data_sheet_summary}
                  </li>
                ))}
              </ul>
              {sheet.notes.trim() && (
                <div className="mt-2 rounded-lg bg-[var(--theme-surface-muted)] px-2 py-1.5 text-xs">
                  <p className="font-semibold text-[var(--theme-text)]">Notes for staff</p>
                  <p className="wrap-anywhere whitespace-pre-line text-[var(--theme-text-muted)]">
                    {sheet.notes}
                  </p>
                </div>
              )}
              <div className="mt-2 overflow-x-auto">
                <BlankTable sheet={sheet} />
              </div>
            </section>
          ))}
        </div>
      )}
    </SectionCard>
  );
}
