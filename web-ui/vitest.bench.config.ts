import { defineConfig } from "vitest/config";

// Benchmarks of the page, run by bench/run.sh (which starts the backend and the page server).
export default defineConfig({
  test: {
    include: ["bench/**/*.bench.{ts,tsx}"],
    testTimeout: 600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
