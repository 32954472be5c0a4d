import { defineConfig } from "vitest/config";

// Browser tests against the real backend; e2e/run.sh starts the servers around them.
export default defineConfig({
  test: {
    environment: "node",
    include: ["e2e/**/*.e2e.ts"],
    // Bounds for a busy two-core machine; the tests wait for conditions, never for time.
    testTimeout: 240_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
