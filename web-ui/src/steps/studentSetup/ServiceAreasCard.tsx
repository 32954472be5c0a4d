import type { ServiceAreaDraft } from "../../api";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { SectionCard } from "../../forms/SectionCard";
import { EmptyListText } from "./RowPanel";
import {
  ServiceAreaRow,
  serviceAreaNameButtonId,
  type ServiceAreaRowActions,
} from "./ServiceAreaRow";

const ADD_SERVICE_AREA_ID = "add-service-area";

export function ServiceAreasCard({
  rows,
  customSettingRows,
  namesOpenRow,
  names,
  specialEducationLabel,
  onAdd,
  actions,
}: {
  rows: readonly ServiceAreaDraft[];
  customSettingRows: ReadonlySet<number>;
  namesOpenRow: number | null;
  names: readonly string[];
  specialEducationLabel: string;
  onAdd: () => void;
  actions: ServiceAreaRowActions;
}) {
  const focusAfterRender = useFocusAfterRender();

  // The new row's first field takes the focus, so the keyboard goes on where the row is.
  function add() {
    onAdd();
    focusAfterRender(serviceAreaNameButtonId(rows.length));
  }

  return (
    <SectionCard
      title="Service areas"
      description="Each service area is a reusable object that goals will reference."
      actions={
        <Button id={ADD_SERVICE_AREA_ID} variant="outline" onClick={add}>
          Add service area
        </Button>
      }
    >
      {rows.length === 0 ? (
        <div className="flex flex-col items-start gap-3">
          <EmptyListText>No service areas yet.</EmptyListText>
          <Button onClick={add}>Add the first service area</Button>
        </div>
      ) : (
        <div className="flex flex-col gap-4">
          {rows.map((row, index) => (
            <ServiceAreaRow
              key={index}
              row={row}
              index={index}
              count={rows.length}
              customSetting={customSettingRows.has(index)}
              namesOpen={namesOpenRow === index}
              names={names}
              specialEducationLabel={specialEducationLabel}
              actions={actions}
              focusAfterRender={focusAfterRender}
              addControlId={ADD_SERVICE_AREA_ID}
            />
          ))}
        </div>
      )}
    </SectionCard>
  );
}
