#pragma once

// The annotation tool that the layer runs; the values are what the toolbar and the editor store.
enum class ToolMode : int
{
    measure = 0, // a click places a meter
    pencil = 1,  // a drag draws a stroke
    select = 2   // a click picks an item
};
