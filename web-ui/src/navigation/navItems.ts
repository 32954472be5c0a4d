export type ScreenId =
  | "dashboard"
  | "student_setup"
  | "at_a_glance"
  | "goals"
  | "data_sheets"
  | "observation_sheets"
  | "packet_designer"
  | "review";

export interface NavItem {
  id: ScreenId;
  label: string;
  description: string;
  enabled: boolean;
  requiresProject: boolean;
}

export const NAV_ITEMS: readonly NavItem[] = [
  {
    id: "dashboard",
    label: "Dashboard",
    description: "Manage projects",
    enabled: true,
    requiresProject: false,
  },
  {
    id: "student_setup",
    label: "Student Setup",
    description: "Profile and services",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "at_a_glance",
    label: "At-a-Glance",
    description: "Instructional summary",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "goals",
    label: "Goal Builder",
    description: "Annual goals",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "data_sheets",
    label: "Data Sheets",
    description: "Progress monitoring",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "observation_sheets",
    label: "Observation Sheets",
    description: "Staff notes and custom pages",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "packet_designer",
    label: "Packet Designer",
    description: "Packet outline",
    enabled: true,
    requiresProject: true,
  },
  {
    id: "review",
    label: "Review & Export",
    description: "PDF export",
    enabled: true,
    requiresProject: true,
  },
];
