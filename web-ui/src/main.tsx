import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./App";
import { installPageSaveHandlers } from "./autosave/pageLeave";
import "./index.css";

const rootElement = document.getElementById("root");
if (!rootElement) {
  throw new Error("The page has no #root element to mount into.");
}

installPageSaveHandlers();
createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
