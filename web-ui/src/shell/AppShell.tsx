import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import {
  ApiClient,
  BACKEND_STOPPED,
  isBackendStopped,
  subscribeBackendStopped,
  type ProjectDetail,
  type ProjectStep,
  type ProjectSummary,
} from "../api";
import { pendingSaves } from "../autosave/saveQueue";
import { DashboardScreen } from "../dashboard/DashboardScreen";
import { errorMessage } from "../errors/errorMessage";
import { appSettings } from "../settings/appSettingsStore";
import { useAppSettingsState } from "../settings/useAppSettings";
import { TerminologyProvider } from "../terminology/TerminologyProvider";
import { terminologyKey, type TerminologyKey } from "../terminology/terminologyOptions";
import { AppLayout } from "./AppLayout";
import { ConfirmationProvider } from "../components/ConfirmationProvider";
import { FirstRunTerminologyDialog } from "./FirstRunTerminologyDialog";
import { waitForBackend } from "./healthWait";
import { BACK_TARGET, FORWARD_TARGET, gatedScreen } from "./navigationGate";
import type { ScreenId } from "../navigation/navItems";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";
import { StartupSplash } from "./StartupSplash";
import { StepFrame } from "./StepFrame";
import type { StepScreenProps } from "../navigation/stepScreenProps";
import { applyTitle, titleFor } from "./windowTitle";
import { NoticeBox } from "../components/NoticeBox";
import { STEP_SCREENS } from "../steps/stepScreens";

const SPLASH_HIDE_AFTER_SETTINGS_MS = 250;
const SPLASH_HIDE_AFTER_SETTINGS_ERROR_MS = 900;
const EXPORT_NOTICE = "Packet export generated successfully.";
// The two step screens whose forward callback is named onContinue; the others call onComplete.
const CONTINUE_SCREENS: readonly ScreenId[] = ["student_setup", "goals"];

// A dashboard row names its current step; a whole project handed over (new, copied, imported) does not.
function isSummary(item: ProjectSummary | ProjectDetail): item is ProjectSummary {
  return "current_step" in item;
}

function screenForStep(step: ProjectStep): ScreenId {
  return step === "complete" ? "review" : step;
}

export function AppShell() {
  const [screen, setScreen] = useState<ScreenId>("dashboard");
  const [project, setProject] = useState<ProjectDetail | null>(null);
  const [notice, setNotice] = useState("");
  const [opening, setOpening] = useState(false);
  const [openError, setOpenError] = useState("");
  const { settings } = useAppSettingsState();
  const [settingsError, setSettingsError] = useState("");
  const [terminologySaving, setTerminologySaving] = useState(false);
  const [splashShown, setSplashShown] = useState(true);
  const [ready, setReady] = useState(false);
  const [splashMessage, setSplashMessage] = useState("Opening the studio...");
  const [progressLines, setProgressLines] = useState<string[]>(["Loading the app window."]);
  const backendStopped = useSyncExternalStore(subscribeBackendStopped, isBackendStopped);

  const addLine = useCallback((line: string) => {
    setProgressLines((lines) => (lines[lines.length - 1] === line ? lines : [...lines, line]));
  }, []);

  useEffect(() => {
    let stopped = false;
    void waitForBackend({
      checkHealth: () => ApiClient.health(),
      setMessage: setSplashMessage,
      addLine,
      isStopped: () => stopped,
    }).then((outcome) => {
      if (outcome !== "ready") return;
      setSplashMessage("Loading studio settings...");
      addLine("Loading saved settings, templates, and defaults.");
      setReady(true);
    });
    return () => {
      stopped = true;
    };
  }, [addLine]);

  useEffect(() => {
    if (!ready) return;
    let active = true;
    let hideTimer: ReturnType<typeof setTimeout> | undefined;
    const hideSplashAfter = (ms: number) => {
      hideTimer = setTimeout(() => {
        setSplashShown(false);
      }, ms);
    };
    appSettings.load().then(
      () => {
        if (!active) return;
        addLine("Settings loaded.");
        hideSplashAfter(SPLASH_HIDE_AFTER_SETTINGS_MS);
      },
      (error: unknown) => {
        if (!active) return;
        const text = errorMessage(error, "Application settings could not be loaded.");
        setSettingsError(text);
        setSplashMessage("Settings could not be loaded.");
        addLine(`Settings error: ${text}`);
        hideSplashAfter(SPLASH_HIDE_AFTER_SETTINGS_ERROR_MS);
      },
    );
    return () => {
      active = false;
      clearTimeout(hideTimer);
    };
  }, [ready, addLine]);

  const preference = terminologyKey(settings?.terminology_preference);
  useEffect(() => {
    applyTitle(titleFor(preference));
  }, [preference]);

  async function chooseTerminology(key: TerminologyKey) {
    if (!settings) return;
    setTerminologySaving(true);
    setSettingsError("");
    try {
      // A save that got no answer is retried by the store; the dialog closes once one stores.
      await appSettings.save({ ...settings, terminology_preference: key });
    } catch (error) {
      setSettingsError(errorMessage(error, "The terminology preference could not be saved."));
    } finally {
      setTerminologySaving(false);
    }
  }

  async function openProject(item: ProjectSummary | ProjectDetail) {
    setOpening(true);
    setOpenError("");
    try {
      // A screen that just closed may still be storing its last change of this project.
      await pendingSaves.runningEnded();
      const detail = "student" in item ? item : await ApiClient.readProject(item.id);
      setProject(detail);
      setScreen(isSummary(item) ? screenForStep(item.current_step) : "student_setup");
      setNotice("");
    } catch (error) {
      setOpenError(errorMessage(error, "Project could not be opened."));
    } finally {
      setOpening(false);
    }
  }

  // A save of a closed screen may answer after another project was opened: it must not replace it.
  const takeStoredProject = useCallback((stored: ProjectDetail) => {
    setProject((current) => (current && current.id !== stored.id ? current : stored));
  }, []);

  function navigate(target: ScreenId) {
    const next = gatedScreen(target, project);
    if (next) setScreen(next);
  }

  function stepScreenProps(
    open: ProjectDetail,
    current: Exclude<ScreenId, "dashboard">,
  ): StepScreenProps {
    const forward =
      current === "review"
        ? () => {
            setNotice(EXPORT_NOTICE);
          }
        : () => {
            setScreen(FORWARD_TARGET[current]);
          };
    return {
      project: open,
      onProjectUpdate: takeStoredProject,
      onBack: () => {
        setScreen(BACK_TARGET[current]);
      },
      ...(CONTINUE_SCREENS.includes(current) ? { onContinue: forward } : { onComplete: forward }),
    };
  }

  if (splashShown) return <StartupSplash message={splashMessage} details={progressLines} />;

  const showTerminologyDialog = settings !== null && !settings.terminology_preference;
  let content;
  if (opening) {
    content = <StartupSplash message="Opening project..." />;
  } else if (screen === "dashboard" || !project) {
    content = (
      <>
        <NoticeBox tone="error" text={backendStopped ? BACKEND_STOPPED : ""} className="mb-4" />
        <NoticeBox tone="error" text={openError} className="mb-4" />
        <DashboardScreen
          notice={notice}
          onOpen={(item) => {
            void openProject(item);
          }}
        />
      </>
    );
  } else {
    // Keyed by project and step, so that no draft of one project leaks into the next and each
    // step's saves are told apart.
    const StepScreen = STEP_SCREENS[screen];
    const saveKey = `${project.id}/${screen}`;
    content = (
      <StepFrame key={saveKey} saveKey={saveKey}>
        <StepScreen {...stepScreenProps(project, screen)} />
      </StepFrame>
    );
  }

  return (
    <TerminologyProvider preference={preference}>
      <ConfirmationProvider>
        <AppLayout activeScreen={screen} hasProject={project !== null} onNavigate={navigate}>
          {/* Keyed by the screen, so that going to another one draws it afresh after a fault. */}
          <ScreenErrorBoundary key={screen}>{content}</ScreenErrorBoundary>
        </AppLayout>
      </ConfirmationProvider>
      {showTerminologyDialog && (
        <FirstRunTerminologyDialog
          saving={terminologySaving}
          error={settingsError}
          onContinue={(key) => {
            void chooseTerminology(key);
          }}
        />
      )}
      {settings === null && settingsError && (
        <div
          role="alert"
          className="fixed inset-x-4 bottom-4 z-50 mx-auto max-w-xl rounded-xl bg-red-700 px-4 py-3 text-sm text-white shadow-xl"
        >
          {settingsError}
        </div>
      )}
    </TerminologyProvider>
  );
}
