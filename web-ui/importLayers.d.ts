export declare const IMPORT_LAYERS: readonly (readonly string[])[];
