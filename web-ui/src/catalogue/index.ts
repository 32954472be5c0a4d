export { STEP_LABELS } from "./stepLabels";
export { DEFAULT_DUPLICATE_OPTIONS, DUPLICATE_OPTION_LABELS } from "./duplicateOptions";
export {
  COLUMN_TYPE_OPTIONS,
  COLUMN_WIDTH_OPTIONS,
  CUSTOM_COLUMN_WIDTH,
  FONT_CHOICES,
  SHEET_TYPE_OPTIONS,
  columnWidthChoice,
} from "./optionLists";
export {
  DEFAULT_SERVICE_AREA_COLORS,
  serviceAreaColor,
  serviceAreaColorKeys,
  serviceAreaLabel,
} from "./serviceAreas";
export {
  DEFAULT_CUSTOMIZATION,
  DISTRICT_COLORS_CUSTOMIZATION,
  DISTRICT_COLORS_THEME_ID,
  MINIMAL_SERVICE_AREA_COLOR,
  MINIMAL_THEME_ID,
  TEMPLATE_DEFAULT_THEME_IDS,
  resolveCustomization,
} from "./themeColors";
export { DEFAULT_APP_SETTINGS } from "./defaultAppSettings";
export { DEFAULT_DATA_SHEET_COLUMNS, newDataSheetTemplate } from "./dataSheetTemplates";
export {
  DEFAULT_BASE_TEMPLATE_ID,
  DEFAULT_THEME_ID,
  brandKitDraft,
  paletteDraft,
  templateDraft,
} from "./libraryDrafts";
