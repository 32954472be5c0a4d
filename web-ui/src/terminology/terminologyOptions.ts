import type { TerminologyPreference } from "../api";

export type TerminologyKey = TerminologyPreference;

export interface TerminologyOption {
  key: TerminologyKey;
  acronym: string;
  fullTitle: string;
}

export const TERMINOLOGY_OPTIONS: readonly TerminologyOption[] = [
  { key: "sped", acronym: "RiVu", fullTitle: "Special Education" },
  { key: "ese", acronym: "ESE", fullTitle: "Exceptional Student Education" },
  { key: "ess", acronym: "ESS", fullTitle: "Exceptional Student Services" },
];

export const DEFAULT_TERMINOLOGY: TerminologyKey = "sped";
export const PRODUCT_NAME_SUFFIX = " Vellora";

export interface Terminology {
  preference: TerminologyKey;
  acronym: string;
  fullTitle: string;
  productName: string;
}

// A stored value outside the table (or none yet) reads as the default.
export function terminologyKey(preference: string | null | undefined): TerminologyKey {
  const option = TERMINOLOGY_OPTIONS.find((entry) => entry.key === preference);
  return option ? option.key : DEFAULT_TERMINOLOGY;
}

export function buildTerminology(preference: string | null | undefined): Terminology {
  const key = terminologyKey(preference);
  const option = TERMINOLOGY_OPTIONS.find((entry) => entry.key === key) ?? TERMINOLOGY_OPTIONS[0];
  const acronym = option?.acronym ?? "RiVu";
  return {
    preference: key,
    acronym,
    fullTitle: option?.fullTitle ?? "Special Education",
    productName: acronym + PRODUCT_NAME_SUFFIX,
  };
}

// The default wording as the packet writes it under a terminology: the packet puts the
// terminology's words in place of the default's throughout, typed texts included.
export function asPrinted(text: string, terminology: Terminology): string {
  const fallback = buildTerminology(DEFAULT_TERMINOLOGY);
  return text
    .replaceAll(fallback.fullTitle.toUpperCase(), terminology.fullTitle.toUpperCase())
    .replaceAll(fallback.fullTitle, terminology.fullTitle)
    .replaceAll(fallback.acronym, terminology.acronym);
}
