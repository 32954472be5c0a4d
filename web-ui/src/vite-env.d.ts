/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Points a test build at another backend than the fixed local address. */
  readonly VITE_VELLORA_API_BASE_URL?: string;
}
