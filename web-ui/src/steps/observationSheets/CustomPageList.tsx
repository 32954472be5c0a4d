import type { PacketPageDraft } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { packetPageTitle } from "../../catalogue/packetPages";

/** The list's Add, which takes the focus when the last custom page is deleted. */
export const ADD_CUSTOM_PAGE_ID = "custom-pages-add";

export function CustomPageList({
  pages,
  selectedId,
  canAdd,
  onAdd,
  onSelect,
}: {
  pages: PacketPageDraft[];
  selectedId: string | undefined;
  canAdd: boolean;
  onAdd: () => void;
  onSelect: (pageId: string) => void;
}) {
  return (
    <SectionCard
      title="Custom pages"
      description="Blank pages or staff notes."
      actions={
        <Button id={ADD_CUSTOM_PAGE_ID} variant="outline" disabled={!canAdd} onClick={onAdd}>
          Add
        </Button>
      }
    >
      {pages.length === 0 ? (
        <div className="grid justify-items-start gap-3 rounded-xl border border-dashed border-[var(--theme-border)] p-4">
          <p className="text-sm text-[var(--theme-text-muted)]">No custom pages yet.</p>
          <Button variant="secondary" disabled={!canAdd} onClick={onAdd}>
            Add Custom Page
          </Button>
        </div>
      ) : (
        <ul role="list" className="grid gap-2">
          {pages.map((page) => {
            const selected = page.id === selectedId;
            return (
              <li key={page.id}>
                <button
                  type="button"
                  aria-pressed={selected}
                  onClick={() => {
                    onSelect(page.id);
                  }}
                  className={
                    "flex w-full flex-col items-start rounded-xl border px-3 py-2 text-left transition " +
                    "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
                    (selected
                      ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
                      : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
                  }
                >
                  <span className="text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">
                    {packetPageTitle(page)}
                  </span>
                  <span className="text-xs text-[var(--theme-text-muted)]">
                    {page.body_text.trim() ? "Text page" : "Blank lined page"}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </SectionCard>
  );
}
