import type { ProjectDetail } from "../api";

// What the shell hands every step screen.
export interface StepScreenProps {
  project: ProjectDetail;
  onProjectUpdate: (project: ProjectDetail) => void;
  onBack: () => void;
  onContinue?: () => void;
  onComplete?: () => void;
}
