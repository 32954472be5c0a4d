/** The file-name tokens that exports fill in, in the order the editor offers them. */
export const FILENAME_TOKENS = [
  { label: "First Name", text: "<First Name>" },
  { label: "Last Name", text: "<Last Name>" },
  { label: "Student Name", text: "<Student Name>" },
  { label: "Initials", text: "<Initials>" },
  { label: "Packet Version", text: "<Packet Type>" },
  { label: "School Year", text: "<School Year>" },
  { label: "Current Date", text: "<Current Date>" },
  { label: "Case Manager", text: "<Case Manager>" },
] as const;
