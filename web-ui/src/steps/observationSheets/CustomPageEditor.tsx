import type { PacketPageDraft } from "../../api";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { SectionCard } from "../../forms/SectionCard";
import { TextInput } from "../../forms/TextInput";
import { RichTextEditor } from "../../richText/RichTextEditor";

const CONTENT_PLACEHOLDER =
  "Leave blank for a lined blank page, or add notes/instructions to print on the page.";

/** The id of a page's editor panel, so that choosing the page in the list can bring it into view. */
export function customPagePanelId(pageId: string): string {
  return `custom-page-panel-${pageId}`;
}

/** A custom page's Delete; when a page goes, the focus goes to the next page's. */
export function customPageDeleteId(pageId: string): string {
  return `custom-page-delete-${pageId}`;
}

export function CustomPageEditor({
  pages,
  selectedId,
  onTitle,
  onContent,
  onDelete,
}: {
  pages: PacketPageDraft[];
  selectedId: string | undefined;
  onTitle: (pageId: string, title: string) => void;
  onContent: (pageId: string, html: string, text: string) => void;
  onDelete: (pageId: string) => void;
}) {
  return (
    <SectionCard
      title="Custom page editor"
      description="Add text, or leave a page body blank for a lined page."
    >
      <div className="grid gap-4">
        {pages.map((page, index) => {
          const heading = `Custom page ${index + 1}`;
          return (
            <section
              key={page.id}
              id={customPagePanelId(page.id)}
              aria-label={heading}
              className={
                "grid gap-3 rounded-xl border p-4 " +
                (page.id === selectedId
                  ? "border-[var(--theme-primary)] ring-2 ring-[var(--theme-primary-soft)]"
                  : "border-[var(--theme-border)]")
              }
            >
              <div className="flex items-center justify-between gap-3">
                <h3 className="text-base font-semibold text-[var(--theme-text)]">{heading}</h3>
                <Button
                  id={customPageDeleteId(page.id)}
                  variant="danger"
                  aria-label={`Delete ${heading.toLowerCase()}`}
                  onClick={() => {
                    onDelete(page.id);
                  }}
                >
                  Delete
                </Button>
              </div>
              <FormField label="Page title" htmlFor={`custom-page-title-${page.id}`}>
                <TextInput
                  id={`custom-page-title-${page.id}`}
                  value={page.title}
                  onChange={(event) => {
                    onTitle(page.id, event.target.value);
                  }}
                />
              </FormField>
              <FormField label="Page content" htmlFor={`custom-page-content-${page.id}`}>
                <RichTextEditor
                  id={`custom-page-content-${page.id}`}
                  value={page.body_html}
                  textFallback={page.body_text}
                  placeholder={CONTENT_PLACEHOLDER}
                  onChange={(html, text) => {
                    onContent(page.id, html, text);
                  }}
                />
              </FormField>
            </section>
          );
        })}
      </div>
    </SectionCard>
  );
}
