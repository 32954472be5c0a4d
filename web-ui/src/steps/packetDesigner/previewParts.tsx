import type { ReactNode } from "react";
import type { DataSheetColumnDraft, ProjectDetail } from "../../api";

export const NOT_ENTERED = "Not entered";

export function orNotEntered(text: string | null | undefined): string {
  return text?.trim() ? text : NOT_ENTERED;
}

/** One previewed page: a titled frame holding a white sheet. */
export function PreviewCard({
  title,
  description,
  children,
}: {
  title: string;
  description: string;
  children: ReactNode;
}) {
  return (
    <article
      aria-label={title}
      className="rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)] p-4"
    >
      <header className="mb-3">
        <h3 className="text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">{title}</h3>
        <p className="text-xs text-[var(--theme-text-muted)]">{description}</p>
      </header>
      <div className="grid gap-3 rounded-lg bg-white p-5 text-sm text-slate-800 shadow-md">
        {children}
      </div>
    </article>
  );
}

export function SheetHeading({ children }: { children: ReactNode }) {
  return <h4 className="text-base font-bold wrap-anywhere text-slate-900">{children}</h4>;
}

/** A label and its value on one line. */
export function Pair({ label, value }: { label: string; value: ReactNode }) {
  return (
    <p className="wrap-anywhere">
      <span className="font-semibold">{label}</span> {value}
    </p>
  );
}

// A cell's words break between them, never inside one (the page's rule breaks anywhere): a table
// too narrow for its longest words scrolls sideways inside its strip instead.
export const PREVIEW_TABLE_CLASSES = "w-full border-collapse text-xs wrap-break-word";

interface BlankTableColumn {
  title: string;
  checkbox?: boolean;
}

export function columnsOf(columns: readonly DataSheetColumnDraft[]): BlankTableColumn[] {
  return columns.map((entry) => ({
    title: entry.title,
    checkbox: entry.column_type === "checkbox",
  }));
}

/** A table of headings above empty rows, as staff fill them in on paper. */
export function BlankTable({
  columns,
  rows,
}: {
  columns: readonly BlankTableColumn[];
  rows: number;
}) {
  return (
    <div className="overflow-x-auto">
      <table className={PREVIEW_TABLE_CLASSES}>
        <thead>
          <tr>
            {columns.map((entry, index) => (
              // Column titles may repeat or be empty, so their place is their key.
              <th
                key={index}
                className="border border-slate-300 bg-slate-100 px-2 py-1 text-left font-semibold"
              >
                {entry.title}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {Array.from({ length: rows }, (_row, rowIndex) => (
            <tr key={rowIndex} className="h-6">
              {columns.map((entry, index) => (
                <td key={index} className="border border-slate-300 px-2 py-1">
                  {entry.checkbox && (
                    <input type="checkbox" disabled aria-label="Blank checkbox cell" />
                  )}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** A short list of ticks to make, each beside an empty box. */
export function CheckList({ items }: { items: readonly string[] }) {
  return (
    <ul role="list" className="grid gap-1 sm:grid-cols-2">
      {items.map((item, index) => (
        <li key={index} className="flex items-start gap-2">
          <input type="checkbox" disabled aria-label={item} className="mt-0.5" />
          <span className="wrap-anywhere">{item}</span>
        </li>
      ))}
    </ul>
  );
}

export function RuledLines({ count }: { count: number }) {
  return (
    <div aria-hidden="true" className="grid gap-5 pt-2">
      {Array.from({ length: count }, (_line, index) => (
        <div key={index} className="border-b border-slate-300" />
      ))}
    </div>
  );
}

/** Who the staff can reach: the case manager, then the related service providers with any detail. */
export function TeamContacts({ project }: { project: ProjectDetail }) {
  const student = project.student;
  const providers = [...project.related_service_providers]
    .filter((entry) => entry.name.trim() || entry.email.trim() || entry.phone.trim())
    .sort((a, b) => a.position - b.position);
  return (
    <section className="grid gap-1 rounded-lg border border-slate-200 bg-slate-50 p-3">
      <h5 className="font-bold text-slate-900">Team Contacts</h5>
      <Pair label="Case Manager:" value={orNotEntered(student?.case_manager)} />
      <Pair label="School:" value={orNotEntered(student?.school)} />
      {student?.case_manager_phone && <Pair label="Phone:" value={student.case_manager_phone} />}
      {student?.case_manager_email && <Pair label="Email:" value={student.case_manager_email} />}
      {providers.map((provider, index) => (
        <div key={provider.id ?? index} className="mt-2 rounded-md border border-slate-200 p-2">
          <p className="font-semibold wrap-anywhere">
            {provider.service_area.trim() ? provider.service_area : "Related Service"}
          </p>
          <p className="wrap-anywhere">{orNotEntered(provider.name)}</p>
          {provider.email && <Pair label="Email:" value={provider.email} />}
          {provider.phone && <Pair label="Phone:" value={provider.phone} />}
        </div>
      ))}
    </section>
  );
}
