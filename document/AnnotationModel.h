#pragma once

// Placeholder until the annotation document lands.
class AnnotationModel
{
};
