import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The desktop window loads the development page from this exact address.
const DEV_SERVER_HOST = "127.0.0.1";
const DEV_SERVER_PORT = 1420;
// The page's own folder, and the rule tables that the backend keeps too.
const SERVED_FOLDERS = [".", "../contract"];

export default defineConfig({
  plugins: [react(), tailwindcss()],
  server: {
    host: DEV_SERVER_HOST,
    port: DEV_SERVER_PORT,
    strictPort: true,
    fs: { allow: SERVED_FOLDERS },
  },
  preview: {
    host: DEV_SERVER_HOST,
    port: DEV_SERVER_PORT,
    strictPort: true,
  },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    // The desktop program embeds exactly one script and one stylesheet: no split chunks.
    rolldownOptions: { output: { codeSplitting: false } },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
    passWithNoTests: true,
    clearMocks: true,
    restoreMocks: true,
    // Room for a busy two-core machine; the tests themselves run on fake timers.
    testTimeout: 30_000,
    unstubGlobals: true,
  },
});
