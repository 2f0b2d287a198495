// Markers drawn on the engine's canvas get a DOM element only while the pointer is
// over them: these helpers put the pointer on a marker's pin first.

// Moves the pointer onto the pin of allmarkers[index] (its label's projection gives
// the pixel) and resolves with the centre of the DOM pin image that it then shows.
export async function pointAtMarker(page, index) {
  const point = await page.evaluate((i) => {
    const p = alllabels[i].getProjection().fromLatLngToContainerPixel(allmarkers[i].getPosition());
    const box = allmarkers[i].getMap().getDiv().getBoundingClientRect();
    return { x: box.left + p.x, y: box.top + p.y - 20, id: google.maps.__engine.idOf(allmarkers[i]) };
  }, index);
  await page.mouse.move(point.x, point.y);
  const box = await page.locator(`.leaflet-marker-icon[data-orvista-id="${point.id}"] .orvista-marker-img`).boundingBox();
  if (!box) throw new Error(`marker ${index} shows no pin under the pointer`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, id: point.id };
}
