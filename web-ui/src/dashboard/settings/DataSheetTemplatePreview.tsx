import type { DataSheetColumnDraft } from "../../api";

const PREVIEW_ROW_COUNT = 4;
const PREVIEW_ROWS = Array.from({ length: PREVIEW_ROW_COUNT }, (_unused, row) => row);

// How the template's columns lay out on a blank sheet.
export function DataSheetTemplatePreview({ columns }: { columns: DataSheetColumnDraft[] }) {
  return (
    <section aria-labelledby="settings-template-preview" className="flex flex-col gap-2">
      <h3 id="settings-template-preview" className="text-sm font-semibold">
        Template Preview
      </h3>
      <div className="overflow-x-auto rounded-xl border border-[var(--theme-border)]">
        <table className="w-full table-fixed border-collapse text-sm">
          <thead className="bg-[var(--theme-primary)] text-white">
            <tr>
              {columns.map((column) => (
                <th
                  key={column.id}
                  scope="col"
                  className="border-r border-white/30 px-2 py-2 text-left font-semibold wrap-anywhere last:border-r-0"
                  style={
                    column.width_percent === null
                      ? undefined
                      : { width: `${column.width_percent}%` }
                  }
                >
                  {column.title || "Untitled"}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {PREVIEW_ROWS.map((row) => (
              <tr key={row} className="h-9 border-t border-[var(--theme-border)]">
                {columns.map((column) => (
                  <td
                    key={column.id}
                    className="border-r border-[var(--theme-border)] px-2 last:border-r-0"
                  >
                    {column.column_type === "checkbox" && (
                      <input
                        type="checkbox"
                        disabled
                        aria-label="Preview checkbox"
                        className="size-4"
                      />
                    )}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
