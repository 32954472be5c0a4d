import {
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
  type RefObject,
} from "react";
import { BACKEND_STOPPED, isBackendStopped, subscribeBackendStopped } from "../api";
import { NoticeBox } from "../components/NoticeBox";
import { SaveStatusBadge } from "../status/SaveStatusBadge";
import type { StepStatusReport } from "../status/stepStatusContext";
import { StepFrameContext } from "../status/stepStatusContext";

interface HeaderPlace {
  /** The screen's header has begun to scroll out of view. */
  scrolledAway: boolean;
  /** Where the page's own top bar ends (0 when the bar stands at the side). */
  barBottom: number;
}

// Follows the screen's header (which holds the save status) while the page scrolls. The narrow
// layout keeps a bar across the top, and the content area starts below it.
function useHeaderPlace(content: RefObject<HTMLDivElement | null>): HeaderPlace {
  const [place, setPlace] = useState<HeaderPlace>({ scrolledAway: false, barBottom: 0 });
  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      const element = content.current;
      const header = element?.querySelector("header");
      if (!element || !header) return;
      const main = element.closest("main");
      const barBottom = main ? main.offsetTop : 0;
      const scrolledAway = header.getBoundingClientRect().top < barBottom - 1;
      setPlace((current) =>
        current.scrolledAway === scrolledAway && current.barBottom === barBottom
          ? current
          : { scrolledAway, barBottom },
      );
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    measure();
    window.addEventListener("scroll", schedule, { passive: true });
    window.addEventListener("resize", schedule);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("scroll", schedule);
      window.removeEventListener("resize", schedule);
    };
  }, [content]);
  return place;
}

/**
 * The frame around an open project's step screen: it names the step for the screen's saves, and
 * keeps the save status and the save error in view in a strip at the top once the screen's own
 * header has scrolled away. It also says when the backend stopped for good.
 */
export function StepFrame({ saveKey, children }: { saveKey: string; children: ReactNode }) {
  const [report, setReport] = useState<StepStatusReport | null>(null);
  const stopped = useSyncExternalStore(subscribeBackendStopped, isBackendStopped);
  const link = useMemo(() => ({ saveKey, report: setReport }), [saveKey]);
  const content = useRef<HTMLDivElement>(null);
  const { scrolledAway, barBottom } = useHeaderPlace(content);

  const errorText = report?.errorText ?? "";
  const stripText = errorText || (stopped ? BACKEND_STOPPED : "");
  const showStrip = scrolledAway && (report !== null || stopped);
  return (
    <StepFrameContext.Provider value={link}>
      <div className="sticky z-20 h-0" style={{ top: barBottom }}>
        {showStrip && (
          <div
            data-testid="step-status-strip"
            className="-mx-4 flex flex-wrap items-center gap-x-4 gap-y-1 border-b border-[var(--theme-border)] bg-[var(--theme-surface)] px-4 py-2 shadow-md sm:-mx-8 sm:px-8"
          >
            {report && <SaveStatusBadge status={report.status} />}
            {stripText && (
              <p className="min-w-0 flex-1 text-sm font-medium text-[var(--theme-error)]">
                {stripText}
              </p>
            )}
          </div>
        )}
      </div>
      <div ref={content}>
        {stopped && errorText !== BACKEND_STOPPED && (
          <NoticeBox tone="error" text={BACKEND_STOPPED} className="mb-6" />
        )}
        {children}
      </div>
    </StepFrameContext.Provider>
  );
}
