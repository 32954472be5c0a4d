import { useEffect, useRef, type ReactNode } from "react";
import { focusScreenStart } from "../components/focusTargets";
import { useTerminology } from "../terminology/TerminologyProvider";
import { NAV_ITEMS, type ScreenId } from "../navigation/navItems";

// The breakpoints of 960 and 1565 px are written as literal `min-[...]:` variants below: Tailwind
// reads class names from the source text, so they cannot come from a constant. From the window's
// minimum width (960 px) to 1565 px the eight steps share the bar's width, so every one is in view;
// below 1280 px their descriptions are left to assistive technology to give the labels room.
// Narrower than the window's minimum (a browser, a zoomed page) the bar scrolls sideways in its own
// strip and each name stays whole on one line.
export interface AppLayoutProps {
  activeScreen: ScreenId;
  hasProject: boolean;
  onNavigate: (id: ScreenId) => void;
  children: ReactNode;
}

// A new screen starts at its top with the focus on its heading, so that neither the eyes nor a
// screen reader are left where the last screen was.
function useNewScreenAtTop(activeScreen: ScreenId) {
  const main = useRef<HTMLElement>(null);
  const shownScreen = useRef(activeScreen);
  useEffect(() => {
    if (shownScreen.current === activeScreen) return;
    shownScreen.current = activeScreen;
    window.scrollTo({ top: 0, left: 0, behavior: "instant" });
    focusScreenStart(main.current, { preventScroll: true });
  }, [activeScreen]);
  return main;
}

export function AppLayout({ activeScreen, hasProject, onNavigate, children }: AppLayoutProps) {
  const { productName } = useTerminology();
  const main = useNewScreenAtTop(activeScreen);
  return (
    <div className="min-h-screen min-[1565px]:grid min-[1565px]:grid-cols-[17rem_minmax(0,1fr)]">
      <aside className="sticky top-0 z-30 flex flex-col gap-3 bg-[var(--theme-primary)] px-4 py-3 text-white shadow-md min-[1565px]:h-screen min-[1565px]:gap-6 min-[1565px]:px-5 min-[1565px]:py-6">
        <header className="flex items-center gap-3">
          <img src="/app-icon.png" alt="" className="size-11 shrink-0 rounded-xl" />
          <div className="min-w-0">
            <p className="text-lg leading-tight font-bold">{productName}</p>
            <p className="text-xs text-white/70">Beautiful packets. Less paperwork.</p>
          </div>
        </header>
        <nav aria-label="Primary navigation" className="min-[1565px]:flex-1">
          {/* Positioned, so that the descriptions left to assistive technology scroll with the strip. */}
          <ul
            role="list"
            className="relative flex gap-1 overflow-x-auto min-[960px]:grid min-[960px]:grid-cols-8 min-[960px]:overflow-x-visible min-[1565px]:flex min-[1565px]:flex-col"
          >
            {NAV_ITEMS.map((item) => {
              const available = item.enabled && (!item.requiresProject || hasProject);
              const current = item.id === activeScreen;
              return (
                <li key={item.id} className="shrink-0 min-[960px]:min-w-0">
                  <button
                    type="button"
                    disabled={!available}
                    aria-current={current ? "page" : undefined}
                    onClick={() => {
                      onNavigate(item.id);
                    }}
                    className={
                      "flex h-full w-full flex-col items-start rounded-xl px-2 py-2 text-left transition xl:px-3 " +
                      "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
                      "disabled:cursor-not-allowed disabled:opacity-45 " +
                      (current
                        ? "bg-white text-[var(--theme-primary)]"
                        : "text-white/75 enabled:hover:bg-white/10")
                    }
                  >
                    <span className="text-sm leading-tight font-semibold whitespace-nowrap min-[960px]:whitespace-normal">
                      {item.label}
                    </span>
                    <span
                      className={`mt-0.5 text-xs leading-tight max-xl:sr-only ${current ? "text-[var(--theme-text-muted)]" : "text-white/60"}`}
                    >
                      {item.description}
                    </span>
                  </button>
                </li>
              );
            })}
          </ul>
        </nav>
        <p className="hidden text-xs text-white/60 min-[1565px]:block">
          Professional templates, without the design work.
        </p>
      </aside>
      <main ref={main} className="min-w-0 px-4 py-6 sm:px-8">
        {children}
      </main>
    </div>
  );
}
