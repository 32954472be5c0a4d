import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { appSettings } from "../settings/appSettingsStore";

// Without vitest globals Testing Library cannot register its own cleanup. Each test starts with a
// page that has read no settings yet.
afterEach(() => {
  cleanup();
  appSettings.reset();
});

// jsdom lays nothing out and so cannot scroll; scrolling is checked in the browser tests.
window.scrollTo = () => undefined;
