import type { ReactNode } from "react";
import { useTerminology } from "../terminology/TerminologyProvider";
import { NAV_ITEMS, type ScreenId } from "../navigation/navItems";

// The breakpoint of 1565 px is written as the literal `min-[1565px]:` variant below: Tailwind reads
// class names from the source text, so it cannot come from a constant.
export interface AppLayoutProps {
  activeScreen: ScreenId;
  hasProject: boolean;
  onNavigate: (id: ScreenId) => void;
  children: ReactNode;
}

export function AppLayout({ activeScreen, hasProject, onNavigate, children }: AppLayoutProps) {
  const { productName } = useTerminology();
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
          <ul className="flex gap-1 overflow-x-auto pb-1 min-[1565px]:flex-col min-[1565px]:overflow-visible min-[1565px]:pb-0">
            {NAV_ITEMS.map((item) => {
              const available = item.enabled && (!item.requiresProject || hasProject);
              const current = item.id === activeScreen;
              return (
                <li key={item.id} className="shrink-0">
                  <button
                    type="button"
                    disabled={!available}
                    aria-current={current ? "page" : undefined}
                    onClick={() => {
                      onNavigate(item.id);
                    }}
                    className={
                      "flex w-full flex-col items-start rounded-xl px-3 py-2 text-left transition " +
                      "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-[var(--theme-accent)] " +
                      "disabled:cursor-not-allowed disabled:opacity-45 " +
                      (current
                        ? "bg-white text-[var(--theme-primary)]"
                        : "text-white/75 enabled:hover:bg-white/10")
                    }
                  >
                    <span className="text-sm font-semibold whitespace-nowrap">{item.label}</span>
                    <span
                      className={`text-xs whitespace-nowrap ${current ? "text-[var(--theme-text-muted)]" : "text-white/60"}`}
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
      <main className="min-w-0 px-4 py-6 sm:px-8">{children}</main>
    </div>
  );
}
