export const SPLASH_VISIBLE_LINES = 6;

export function StartupSplash({
  message,
  details = [],
}: {
  message: string;
  details?: readonly string[];
}) {
  const visibleLines = details.slice(-SPLASH_VISIBLE_LINES);
  return (
    <div className="tamsel-splash" role="status" aria-live="polite">
      <div className="tamsel-splash__orb" aria-hidden="true">
        <span className="tamsel-splash__ring tamsel-splash__ring--outer" />
        <span className="tamsel-splash__ring tamsel-splash__ring--inner" />
        <picture>
          <source srcSet="/tamsel-wag.webp" type="image/webp" />
          <img className="tamsel-splash__fox" src="/app-icon.png" alt="" />
        </picture>
      </div>
      <div className="tamsel-splash__copy">
        <p className="tamsel-splash__eyebrow">Tamsel is getting things ready</p>
        <h1>RiVu Vellora</h1>
        <p>{message}</p>
      </div>
      {visibleLines.length > 0 && (
        <ol role="list" className="tamsel-splash__log" aria-label="Startup progress">
          {visibleLines.map((line, index) => (
            <li key={`${details.length - visibleLines.length + index}`}>{line}</li>
          ))}
        </ol>
      )}
      <div className="tamsel-splash__progress" aria-hidden="true" />
    </div>
  );
}
