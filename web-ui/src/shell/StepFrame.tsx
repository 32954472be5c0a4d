import {
  useEffect,
  useLayoutEffect,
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

// Whether the screen's header has gone under the status strip while the page scrolls.
function useHeaderScrolledAway(
  content: RefObject<HTMLDivElement | null>,
  strip: RefObject<HTMLDivElement | null>,
): boolean {
  const [away, setAway] = useState(false);
  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      const header = content.current?.querySelector("header");
      if (!header || !strip.current) return;
      setAway(
        header.getBoundingClientRect().top < strip.current.getBoundingClientRect().bottom - 1,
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
  }, [content, strip]);
  return away;
}

// Where the page's own bar across the top ends: the narrow layout keeps one, and the content area
// starts below it; the wide layout has the bar at the side (0).
function useTopBarBottom(content: RefObject<HTMLDivElement | null>): number {
  const [bottom, setBottom] = useState(0);
  useEffect(() => {
    const measure = () => {
      setBottom(content.current?.closest("main")?.offsetTop ?? 0);
    };
    measure();
    window.addEventListener("resize", measure);
    return () => {
      window.removeEventListener("resize", measure);
    };
  }, [content]);
  return bottom;
}

// Where the status strip ends while it sticks (below the page's top bar), kept in a CSS variable on
// the content for the screens' own sticky panels to stop below it. Measured after each render of
// the frame (the strip's words set its height) and on each resize (a new width or zoom).
const STRIP_BOTTOM_VARIABLE = "--step-strip-bottom";

function useStripBottomVariable(
  content: RefObject<HTMLDivElement | null>,
  strip: RefObject<HTMLDivElement | null>,
  barBottom: number,
) {
  useLayoutEffect(() => {
    const measure = () => {
      const height = strip.current?.getBoundingClientRect().height ?? 0;
      content.current?.style.setProperty(STRIP_BOTTOM_VARIABLE, `${barBottom + height}px`);
    };
    measure();
    window.addEventListener("resize", measure);
    return () => {
      window.removeEventListener("resize", measure);
    };
  });
}

/**
 * The frame around an open project's step screen: it names the step for the screen's saves and
 * shows the save status in a strip that stays at the top while the page scrolls, with the save
 * error beside it once the screen's own error line has scrolled away. It also says when the
 * backend stopped for good.
 */
export function StepFrame({ saveKey, children }: { saveKey: string; children: ReactNode }) {
  const [report, setReport] = useState<StepStatusReport | null>(null);
  const stopped = useSyncExternalStore(subscribeBackendStopped, isBackendStopped);
  const link = useMemo(() => ({ saveKey, report: setReport }), [saveKey]);
  const content = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const scrolledAway = useHeaderScrolledAway(content, strip);
  const barBottom = useTopBarBottom(content);
  useStripBottomVariable(content, strip, barBottom);

  const errorText = report?.errorText ?? "";
  const stripText = scrolledAway ? errorText || (stopped ? BACKEND_STOPPED : "") : "";
  return (
    <StepFrameContext.Provider value={link}>
      {(report !== null || stopped) && (
        <div
          ref={strip}
          data-testid="step-status-strip"
          style={{ top: barBottom }}
          className={
            "sticky z-20 -mx-4 -mt-6 mb-2 flex min-h-10 flex-wrap items-center gap-x-4 gap-y-1 px-4 py-2 sm:-mx-8 sm:px-8 " +
            (scrolledAway
              ? "border-b border-[var(--theme-border)] bg-[var(--theme-surface)] shadow-md"
              : "bg-[var(--theme-background)]")
          }
        >
          {report && <SaveStatusBadge status={report.status} />}
          {stripText && (
            <p className="min-w-0 flex-1 text-sm font-medium text-[var(--theme-error)]">
              {stripText}
            </p>
          )}
        </div>
      )}
      <div ref={content}>
        {stopped && errorText !== BACKEND_STOPPED && (
          <NoticeBox tone="error" text={BACKEND_STOPPED} className="mb-6" />
        )}
        {children}
      </div>
    </StepFrameContext.Provider>
  );
}
