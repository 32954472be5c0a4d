// Code points, as the backend counts the length of a text (a JavaScript string's length counts
// UTF-16 units, which gives two for most emoji).
export function codePointCount(text: string): number {
  return Array.from(text).length;
}
