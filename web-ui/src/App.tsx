import { ScreenErrorBoundary } from "./shell/ScreenErrorBoundary";
import { AppShell } from "./shell/AppShell";
import { ThemeProvider } from "./theme/ThemeProvider";

// A fault outside any one screen (the layout, a dialog of the shell) still leaves a way back.
export default function App() {
  return (
    <ScreenErrorBoundary>
      <ThemeProvider>
        <AppShell />
      </ThemeProvider>
    </ScreenErrorBoundary>
  );
}
