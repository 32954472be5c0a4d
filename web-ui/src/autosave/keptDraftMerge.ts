// A draft the backend refused is kept for its screen, but what was stored after it was made must
// survive it. So a kept draft remembers the stored form it was made over (its base), and when
// its screen opens again it is laid over the newest stored form field by field: what the teacher
// changed on the screen stays, everything else takes the newest stored value.

// Marks a field that both the teacher and a later stored change changed, differently.
const CANNOT_TELL = Symbol("cannot tell");

type PlainRecord = Record<string, unknown>;

// A record is merged field by field; a list, like any other value, as a whole.
function isRecord(value: unknown): value is PlainRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Equal content, whatever the order of keys; an absent key equals one holding undefined. */
export function sameContent(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (Array.isArray(a) && Array.isArray(b)) {
    return a.length === b.length && a.every((item, index) => sameContent(item, b[index]));
  }
  if (isRecord(a) && isRecord(b)) {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    return [...keys].every((key) => sameContent(a[key], b[key]));
  }
  return false;
}

function mergedValue(base: unknown, kept: unknown, stored: unknown): unknown {
  if (sameContent(kept, stored)) return kept;
  // The teacher did not change it: what is stored now.
  if (sameContent(kept, base)) return stored;
  // Only the teacher changed it.
  if (sameContent(stored, base)) return kept;
  if (isRecord(base) && isRecord(kept) && isRecord(stored)) {
    const merged: PlainRecord = {};
    for (const key of new Set([...Object.keys(kept), ...Object.keys(stored)])) {
      const value = mergedValue(base[key], kept[key], stored[key]);
      if (value === CANNOT_TELL) return CANNOT_TELL;
      merged[key] = value;
    }
    return merged;
  }
  return CANNOT_TELL;
}

/**
 * The kept draft laid over the newest stored form of its step: each field the teacher changed
 * (it differs from `base`) keeps the draft's value, each other field takes `stored`'s. Undefined
 * when that cannot be told: no base is known, or a field was changed both on the screen and in
 * what was stored since. Answers `kept` itself when nothing of it changes.
 */
export function mergeKeptDraft<T>(base: T | undefined, kept: T, stored: T): T | undefined {
  if (base === undefined) return undefined;
  const merged = mergedValue(base, kept, stored);
  return merged === CANNOT_TELL ? undefined : (merged as T);
}
