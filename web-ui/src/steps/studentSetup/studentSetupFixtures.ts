import type { ProjectDetail } from "../../api";
import { projectDetail as storedProject } from "../../test/projectFixture";

export { serviceArea } from "../../test/projectFixture";

/** A project as the backend answers a new one, with the fields a test sets laid over it. */
export function projectDetail(overrides: Partial<ProjectDetail> = {}): ProjectDetail {
  return storedProject({ name: "Untitled Student Project", ...overrides });
}
