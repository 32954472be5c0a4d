import { Button } from "../../components/Button";
import { NoticeBox } from "../../components/NoticeBox";

export interface SamplePacketPreviewProps {
  title: string;
  previewUrl: string;
  loading: boolean;
  error: string;
  dirty: boolean;
  onUpdate: () => void;
}

function updateLabel(loading: boolean, dirty: boolean): string {
  if (loading) return "Updating...";
  return dirty ? "Update Preview" : "Refresh Preview";
}

// The sample packet PDF in a frame. The frame is shown as soon as it has an address: a PDF frame
// fires no load event in the desktop's web view, so nothing waits for one.
export function SamplePacketPreview({
  title,
  previewUrl,
  loading,
  error,
  dirty,
  onUpdate,
}: SamplePacketPreviewProps) {
  return (
    <section className="flex min-w-0 flex-col gap-3 rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)] p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
            Sample Packet Preview
          </p>
          <h3 className="text-lg font-semibold wrap-anywhere">{title}</h3>
          <p className="mt-1 text-sm text-[var(--theme-text-muted)]">
            Preview uses sample student data and updates only when you click Update Preview.
          </p>
        </div>
        <Button variant="secondary" disabled={loading} onClick={onUpdate}>
          {updateLabel(loading, dirty)}
        </Button>
      </div>
      <NoticeBox tone="error" text={error} />
      {previewUrl ? (
        <iframe
          src={previewUrl}
          title={`${title} sample packet preview`}
          className="h-[72vh] min-h-[36rem] w-full rounded-xl border border-[var(--theme-border)] bg-white"
        />
      ) : (
        <div className="flex h-[72vh] min-h-[36rem] flex-col items-center justify-center gap-1 rounded-xl border border-dashed border-[var(--theme-border)] bg-[var(--theme-surface)] p-6 text-center">
          <p className="font-semibold">No preview generated yet.</p>
          <p className="text-sm text-[var(--theme-text-muted)]">
            Click Update Preview to render a sample packet with this template.
          </p>
        </div>
      )}
    </section>
  );
}
