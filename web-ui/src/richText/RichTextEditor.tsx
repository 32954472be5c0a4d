import { useEffect, useRef } from "react";

export interface RichTextEditorProps {
  id: string;
  value: string;
  textFallback?: string;
  placeholder?: string;
  className?: string;
  onChange: (html: string, text: string) => void;
}

// Interim editing area: an editable region that reports its markup and text on every input.
export function RichTextEditor({
  id,
  value,
  textFallback = "",
  placeholder = "",
  className = "",
  onChange,
}: RichTextEditorProps) {
  const area = useRef<HTMLDivElement>(null);
  const shown = value || textFallback;

  useEffect(() => {
    const element = area.current;
    if (element && element.innerHTML.trim() !== shown.trim()) element.innerHTML = shown;
  }, [shown]);

  function report() {
    const element = area.current;
    if (element) onChange(element.innerHTML, element.innerText);
  }

  return (
    <div className={`rounded-xl border border-[var(--theme-border)] ${className}`}>
      <div
        ref={area}
        id={id}
        className="rich-text-input min-h-44 p-3"
        contentEditable
        suppressContentEditableWarning
        role="textbox"
        aria-multiline="true"
        aria-label={placeholder}
        data-placeholder={placeholder}
        onInput={report}
        onBlur={report}
      />
    </div>
  );
}
