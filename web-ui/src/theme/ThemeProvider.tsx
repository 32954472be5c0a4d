import { useEffect, type ReactNode } from "react";

export const THEME_ID = "studio";

// The stylesheet selects its theme variables by this attribute on the document element.
export function ThemeProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    document.documentElement.setAttribute("data-theme", THEME_ID);
  }, []);
  return children;
}
