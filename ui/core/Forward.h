#pragma once
// Forward declarations of the toolkit's core classes.

class Element;
class HostWindow;
class UpdateQueue;
struct ElementPaint;
struct CompositionRecord;
