// Figures of a large path that can be outlined or filled apart: those whose
// bounds neither overlap nor touch cannot change each other's area, nesting
// or pixels.
#pragma once
#include <QRectF>
#include <vector>

// The groups of figures whose bounds overlap or touch, directly or through
// others: entry i lists the members (in index order) of the group whose
// first member is figure i, and is empty for the other figures.
std::vector<std::vector<int>> OverlapGroups(const std::vector<QRectF>& Bounds);

// The groups in reading order (top, then left), collected into batches for
// one fill each: a batch ends before a group that would take it past
// MaxWeight (the sum of the figures' Weights) or MaxWidth wide. Each batch
// lists its figures group after group.
std::vector<std::vector<int>> FigureBatches(const std::vector<QRectF>& Bounds, const std::vector<int>& Weights,
                                            int MaxWeight, double MaxWidth);
