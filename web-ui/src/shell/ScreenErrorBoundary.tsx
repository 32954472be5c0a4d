import { Component, createRef, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../components/Button";

export const SCREEN_FAULT_TITLE = "Something went wrong on this screen";
// The page's log: the console, as the desktop bridge writes its own faults.
const SCREEN_FAULT_LOG = "A screen could not be drawn:";

interface ScreenErrorBoundaryState {
  failed: boolean;
}

/**
 * A fault while drawing what it holds shows a sentence and Reload in its place, never an empty
 * window, and the fault goes to the page's log. The page's pending saves are sent as it unloads.
 */
export class ScreenErrorBoundary extends Component<
  { children: ReactNode },
  ScreenErrorBoundaryState
> {
  override state: ScreenErrorBoundaryState = { failed: false };
  private readonly heading = createRef<HTMLHeadingElement>();

  static getDerivedStateFromError(): ScreenErrorBoundaryState {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(SCREEN_FAULT_LOG, error, info.componentStack ?? "");
  }

  // The focus was on a control that is gone with the screen: the sentence takes it.
  override componentDidMount() {
    if (this.state.failed) this.heading.current?.focus();
  }

  override componentDidUpdate(_props: unknown, previous: ScreenErrorBoundaryState) {
    if (this.state.failed && !previous.failed) this.heading.current?.focus();
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <section
        aria-labelledby="screen-fault-title"
        className="mx-auto flex max-w-xl flex-col items-start gap-3 rounded-2xl border border-red-200 bg-[var(--theme-surface)] p-6 shadow-sm"
      >
        <h1
          id="screen-fault-title"
          ref={this.heading}
          tabIndex={-1}
          className="text-2xl font-bold text-[var(--theme-text)]"
        >
          {SCREEN_FAULT_TITLE}
        </h1>
        <p className="text-sm text-[var(--theme-text)]">Reload the window to go on working.</p>
        <Button
          onClick={() => {
            window.location.reload();
          }}
        >
          Reload
        </Button>
      </section>
    );
  }
}
