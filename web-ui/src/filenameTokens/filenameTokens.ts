import catalogueDefaults from "../../../contract/catalogueDefaults.json";

/** The file-name tokens that exports fill in, in the order the editor offers them. */
export const FILENAME_TOKENS: readonly { label: string; text: string }[] =
  catalogueDefaults.filenameTokens;
