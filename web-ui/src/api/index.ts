export * from "./records";
export { ApiError, DesktopCommandError } from "./apiError";
export {
  BACKEND_NOT_ANSWERING,
  BACKEND_STOPPED,
  BackendUnreachableError,
  isBackendStopped,
  isNoAnswerFailure,
  subscribeBackendStopped,
  watchBackendStopped,
} from "./backendReach";
export { ApiClient, setPageLeaving } from "./apiClient";
export type { ExportOptions, ProjectThemeChoice } from "./apiClient";
export { DesktopBridge } from "./desktopBridge";
export type { DesktopCommandMessage } from "./desktopBridge";
export { readFileAsBase64, readFileAsText } from "./fileReaders";
export { saveBackupCopy } from "./backupCopy";
export { FIELD_MAX_LENGTHS } from "./openapi.gen";
