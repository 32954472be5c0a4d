// User-perceived characters: an emoji with its skin tone and joined parts, a letter with its
// accents, a flag. Cutting text anywhere else splits what the reader sees as one character.
const segmenter = new Intl.Segmenter(undefined, { granularity: "grapheme" });

export function graphemes(text: string): string[] {
  return Array.from(segmenter.segment(text), (part) => part.segment);
}
