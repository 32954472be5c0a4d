export * from "./records";
export { ApiError, DesktopCommandError, formatApiDetail } from "./apiError";
export {
  BACKEND_NOT_ANSWERING,
  BACKEND_STOPPED,
  BACKEND_STOPPED_EVENT,
  BackendUnreachableError,
  isBackendStopped,
  isNoAnswerFailure,
  subscribeBackendStopped,
  watchBackendStopped,
} from "./backendReach";
export {
  API_BASE_URL,
  ApiClient,
  DEFAULT_API_BASE_URL,
  exportRequestBody,
  projectListQuery,
  setPageLeaving,
} from "./apiClient";
export type {
  BrandKitLogoOptions,
  BulkActionOptions,
  ExportOptions,
  ProjectThemeChoice,
} from "./apiClient";
export {
  DesktopBridge,
  WINDOW_TITLE_FAILED,
  invokeDesktopCommand,
  isDesktopApp,
} from "./desktopBridge";
export type { DesktopCommandMessage } from "./desktopBridge";
