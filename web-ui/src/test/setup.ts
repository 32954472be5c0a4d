import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

// Without vitest globals Testing Library cannot register its own cleanup.
afterEach(() => {
  cleanup();
});

// jsdom lays nothing out and so cannot scroll; scrolling is checked in the browser tests.
window.scrollTo = () => undefined;
