import type { PacketVersionDraft } from "../../api";
import { Button } from "../../components/Button";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../../components/useFocusAfterRender";
import { TextInput } from "../../forms/TextInput";
import { removedAt, replacedAt } from "../../lists/listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

const NEW_AUDIENCE: PacketVersionDraft = {
  id: null,
  name: "Coach Packet",
  audience: "coach_packet",
};

const ADD_AUDIENCE_ID = "settings-add-audience";
const deleteButtonId = (index: number) => `settings-audience-${index}-delete`;

export function PacketAudiencesBody({ settings, onChange }: SettingsBodyProps) {
  const versions = settings.packet_versions;
  const setVersions = (packetVersions: PacketVersionDraft[]) => {
    onChange({ ...settings, packet_versions: packetVersions });
  };
  const focusAfterRender = useFocusAfterRender();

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
                aria-label={`Audience / version name ${index + 1}`}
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
                id={deleteButtonId(index)}
                aria-label={`Delete audience ${index + 1}`}
                variant="danger"
                disabled={versions.length <= 1}
                onClick={() => {
                  // The rows go by place: the row taking this one's place takes its ids.
                  const remainingIds = versions.slice(1).map((_row, at) => deleteButtonId(at));
                  focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, ADD_AUDIENCE_ID));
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
          id={ADD_AUDIENCE_ID}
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
