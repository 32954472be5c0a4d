const TONE_CLASSES = {
  success: "border-emerald-200 bg-emerald-50 text-emerald-900",
  error: "border-red-200 bg-red-50 text-red-800",
} as const;

// One line of outcome in a coloured box; errors are announced at once, successes politely.
export function NoticeBox({
  tone,
  text,
  className = "",
}: {
  tone: keyof typeof TONE_CLASSES;
  text: string;
  className?: string;
}) {
  if (!text) return null;
  return (
    <p
      role={tone === "error" ? "alert" : "status"}
      className={`rounded-xl border px-4 py-3 text-sm ${TONE_CLASSES[tone]} ${className}`}
    >
      {text}
    </p>
  );
}
