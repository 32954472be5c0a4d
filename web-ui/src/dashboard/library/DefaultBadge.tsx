// Marks the library's default template or brand kit.
export function DefaultBadge() {
  return (
    <span className="rounded-full bg-[var(--theme-primary)] px-2 py-0.5 text-xs font-semibold wrap-normal text-white">
      Default
    </span>
  );
}
