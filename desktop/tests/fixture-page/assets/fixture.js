// A small stand-in for the web UI in the window tests: mounts into #root and waits for the
// backend the way the real start-up screen does.
const backend = "http://127.0.0.1:8765/api/v1/health";
const root = document.getElementById("root");
root.innerHTML =
  '<main><img src="/app-icon.png" alt="" /><h1>Window test page</h1>' +
  '<p id="status">Waiting for the backend</p></main>';

async function waitForBackend() {
  for (;;) {
    try {
      const response = await fetch(backend);
      if (response.ok) {
        document.getElementById("status").textContent = "Backend answered";
        return;
      }
    } catch {
      // not up yet
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}
waitForBackend();
