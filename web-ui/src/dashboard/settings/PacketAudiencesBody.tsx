import type { PacketVersionDraft } from "../../api";
import { Button } from "../../components/Button";
import { TextInput } from "../../forms/TextInput";
import { removedAt, replacedAt } from "../../lists/listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

const NEW_AUDIENCE: PacketVersionDraft = {
  id: null,
  name: "Coach Packet",
  audience: "coach_packet",
};

export function PacketAudiencesBody({ settings, onChange }: SettingsBodyProps) {
  const versions = settings.packet_versions;
  const setVersions = (packetVersions: PacketVersionDraft[]) => {
    onChange({ ...settings, packet_versions: packetVersions });
  };

  return (
    <>
      <p className="text-sm text-[var(--theme-text-muted)]">
        These are the reusable packet audiences/versions available in Student Setup. Select the ones
        needed for a project there, then customize each selected packet in Packet Designer.
      </p>
      <ul role="list" className="flex flex-col gap-3">
        {versions.map((version, index) => (
          // Rows have no stable key of their own: new ones share their id (null) and audience.
          <li
            key={index}
            className="flex flex-col gap-2 rounded-xl border border-[var(--theme-border)] p-3"
          >
            <div className="flex items-center gap-2">
              <TextInput
                aria-label="Audience / version name"
                placeholder="Audience / version name"
                value={version.name}
                onChange={(event) => {
                  const name = event.target.value;
                  setVersions(
                    replacedAt(versions, index, {
                      ...version,
                      name,
                      audience: version.audience === "" ? name : version.audience,
                    }),
                  );
                }}
              />
              <Button
                variant="danger"
                disabled={versions.length <= 1}
                onClick={() => {
                  setVersions(removedAt(versions, index));
                }}
              >
                Delete
              </Button>
            </div>
            <p className="text-xs text-[var(--theme-text-muted)]">
              Existing projects keep their selected packet until you uncheck it in Student Setup.
            </p>
          </li>
        ))}
      </ul>
      <div>
        <Button
          variant="outline"
          onClick={() => {
            setVersions([...versions, NEW_AUDIENCE]);
          }}
        >
          Add Packet Audience
        </Button>
      </div>
    </>
  );
}
