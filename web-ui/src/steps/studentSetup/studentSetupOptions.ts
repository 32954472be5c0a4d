// The fixed choices of the Student Setup screen.

/** Stands for "Other" in a service area's setting list; never stored. */
export const CUSTOM_SETTING = "__custom_setting__";
export const REGULAR_EDUCATION = "Regular Education";
export const SPECIAL_EDUCATION = "Special Education";
export const NAMED_SETTINGS: readonly string[] = [REGULAR_EDUCATION, SPECIAL_EDUCATION];

export const OTHER_CONTENT_AREA = "Other";
export const ACCOMMODATION_CONTENT_AREAS: readonly string[] = [
  "Instructional",
  "Classroom Assessment",
  "Personnel",
  "Parent",
  OTHER_CONTENT_AREA,
];
export const DEFAULT_CONTENT_AREA = "Instructional";

export const PROVIDER_SERVICE_AREAS: readonly string[] = [
  "Speech/Language Pathologist",
  "Occupational Therapist",
  "Physical Therapist",
];
export const DEFAULT_PROVIDER_SERVICE_AREA = "Speech/Language Pathologist";

export const STANDARD_BEHAVIOR_PLAN_SECTIONS: readonly string[] = [
  "Defined Problem Behavior",
  "Context and Function (FBA Results)",
  "Prevention Strategies",
  "Replacement Behaviors",
  "Response Strategies",
  "Safety Net/Crisis Plan",
  "Monitoring and Adjustment",
];
export const FALLBACK_BEHAVIOR_PLAN_SECTION = "New Behavior Plan Section";

/** Offered as service-area names while the settings hold no presets (or are not loaded). */
export const DEFAULT_SERVICE_AREA_NAMES: readonly string[] = [
  "Reading",
  "Math",
  "Written Expression",
  "Social/Emotional/Behavioral",
  "Self-Help/Independence",
];
