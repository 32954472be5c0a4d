import { createContext, useContext, useMemo, type ReactNode } from "react";
import { buildTerminology, type Terminology, type TerminologyKey } from "./terminologyOptions";

const TerminologyContext = createContext<Terminology | null>(null);

export function TerminologyProvider({
  preference,
  children,
}: {
  preference: TerminologyKey;
  children: ReactNode;
}) {
  const terminology = useMemo(() => buildTerminology(preference), [preference]);
  return <TerminologyContext value={terminology}>{children}</TerminologyContext>;
}

export function useTerminology(): Terminology {
  const terminology = useContext(TerminologyContext);
  if (!terminology) {
    throw new Error("useTerminology must be used inside TerminologyProvider");
  }
  return terminology;
}
