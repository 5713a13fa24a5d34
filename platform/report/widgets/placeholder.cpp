// Widgets of the report layer are added next to this file.
