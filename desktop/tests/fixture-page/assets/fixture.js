// A small page for the window tests: records what it could do, and waits for the backend the way
// the real start-up screen does.
const backend = "http://127.0.0.1:8765/api/v1/health";
const status = document.getElementById("status");
window.fixture = { scriptRan: true, violations: [], health: null };
document.addEventListener("securitypolicyviolation", (event) => {
  window.fixture.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
});

async function waitForBackend() {
  for (;;) {
    try {
      const response = await fetch(backend);
      if (response.ok) {
        window.fixture.health = await response.json();
        status.textContent = "Backend answered";
        return;
      }
    } catch {
      // not up yet
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}
waitForBackend();
