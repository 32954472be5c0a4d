import type { AtAGlanceSectionDraft } from "../../api";
import { SectionCard } from "../../forms/SectionCard";

export interface AtAGlancePreviewProps {
  studentName: string;
  schoolYear: string;
  sections: readonly AtAGlanceSectionDraft[];
  className?: string;
}

// The packet page as it will read: a heading band, then the filled, included sections.
export function AtAGlancePreview({
  studentName,
  schoolYear,
  sections,
  className = "",
}: AtAGlancePreviewProps) {
  return (
    <SectionCard
      title="Live preview"
      description="Empty or disabled sections are hidden automatically."
      className={className}
    >
      <div className="overflow-hidden rounded-xl border border-[var(--theme-border)]">
        <div className="bg-[var(--theme-primary)] px-4 py-3 text-white">
          <p className="text-[0.65rem] font-bold tracking-widest text-white/75 uppercase">
            At a Glance
          </p>
          <p className="text-lg leading-tight font-bold wrap-anywhere">
            {studentName || "Student"}
          </p>
          {schoolYear && <p className="text-xs text-white/80">{schoolYear}</p>}
        </div>
        <div className="flex flex-col gap-3 bg-[var(--theme-surface)] p-4">
          {sections.length === 0 ? (
            <p className="text-sm text-[var(--theme-text-muted)]">
              Your instructional summary preview will appear here.
            </p>
          ) : (
            sections.map((section) => (
              <article
                key={section.id}
                className="rounded-lg border-l-4 border-[var(--theme-accent)] bg-[var(--theme-surface-muted)] px-3 py-2"
              >
                <h3 className="text-sm font-bold text-[var(--theme-primary)]">{section.title}</h3>
                <p className="mt-1 text-sm wrap-anywhere whitespace-pre-line text-[var(--theme-text)]">
                  {section.content}
                </p>
              </article>
            ))
          )}
        </div>
      </div>
    </SectionCard>
  );
}
