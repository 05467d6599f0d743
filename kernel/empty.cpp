// Placeholder translation unit for a subsystem library that has no routine yet.
namespace korvel { int empty_unit_marker = 0; }
