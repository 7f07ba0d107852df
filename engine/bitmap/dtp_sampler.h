#pragma once
// Resampling a bitmap through a transform onto another bitmap: bilinear reads at 24.8 fixed point,
// n x n oversampling, rows blended with the "over" merge and the source's master alpha.
#include "engine/bitmap/dtp_transform.h"
#include "platform/bitmap32.h"

#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

// Splits total into steps integer steps and writes their running sums: offsets[k] after step k + 1.
// Each step is total div steps; the remainder is spread by error accumulation, so that
// offsets[steps - 1] == total. Writes nothing when steps < 1.
void SpreadSteps(std::int64_t total, int steps, std::int64_t* offsets);

class TdtpSampler {
public:
    TdtpSampler();
    virtual ~TdtpSampler();
    TdtpSampler(const TdtpSampler&) = delete;
    TdtpSampler& operator=(const TdtpSampler&) = delete;

    // A new sampler of the same class with default settings ("virtual constructor").
    virtual std::unique_ptr<TdtpSampler> Create() const = 0;
    // The sampled colours of destination pixels (x, y) .. (x + count - 1, y); valid until the next call.
    virtual const TColor32* GetRow(int x, int y, int count) = 0;
    // Resamples the source's pixel rectangle through the transform onto the destination.
    virtual void Render(const QRect& sourceRect) = 0;

    TBitmap32* Destination() const { return FDestination; }
    // Not owned: the bitmap must outlive the sampler's use of it.
    void SetDestination(TBitmap32* bitmap) { FDestination = bitmap; }

    // Source pixels to destination pixels; starts as the identity.
    const TdtpTransform& Transform() const { return *FTransform; }
    const TdtpTransform& InverseTransform() const { return *FInverse; }
    // Keeps a copy of the transform and an inverted copy, both of the transform's own class.
    void SetTransform(const TdtpTransform& transform);

protected:
    TBitmap32* FDestination = nullptr;
    std::unique_ptr<TdtpTransform> FTransform;
    std::unique_ptr<TdtpTransform> FInverse;
};

class TdtpMapSampler : public TdtpSampler {
public:
    TdtpMapSampler();

    std::unique_ptr<TdtpSampler> Create() const override;
    const TColor32* GetRow(int x, int y, int count) override;
    void Render(const QRect& sourceRect) override;

    const TBitmap32* Source() const { return FSource; }
    // Not owned: the bitmap must outlive the sampler's use of it.
    void SetSource(const TBitmap32* source) { FSource = source; }

    int Oversampling() const { return FOversampling; }
    // n x n samples per destination pixel; raises "Illegal oversampling value" outside 1..6.
    void SetOversampling(int n);

private:
    // Pixels [first, last) of a sampled row; the others have the outer colour and were not written.
    struct Run {
        int first = 0, last = 0;
    };

    const TBitmap32* FSource = nullptr;
    int FOversampling = 0;
    std::vector<QPointF> FSubOffsets;
    // Row buffers: they grow to the longest row asked for and are reused.
    std::vector<TColor32> FRow;
    std::vector<std::int64_t> FStepX, FStepY;
    std::vector<std::int64_t> FStartX, FStartY;
    // What FStepX and FStepY were spread for: rows of one affine render mostly share their steps.
    int FStepCount = 0;
    std::int64_t FStepTotalX = 0, FStepTotalY = 0;

    Run SampleRun(int x, int y, int count);
    bool PrepareSteps(int x, int y, int count);
    Run SampleStepped(int count);
    void SamplePointwise(int x, int y, int count);
};
