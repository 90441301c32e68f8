#pragma once

#include <iostream>
#include <vector>

// The clones of a set of vector loops (engine/VectorClones.h) that this processor can run, in
// their list's order, the plain one first. Only the clone chosen at load time runs through the
// loops' own entry points, so a test calls each by its own name. A clone the processor lacks is
// named in the test's output and left out.
template <typename Clone>
std::vector<Clone> runnableClones (const std::vector<Clone>& clones)
{
    std::vector<Clone> runnable;

    for (const auto& clone : clones)
    {
        if (clone.runsHere)
            runnable.push_back (clone);
        else
            std::cout << "This processor cannot run the " << clone.name << " clone: left untested\n";
    }

    return runnable;
}
