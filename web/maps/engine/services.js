/*
 * Orvista local maps engine: street view, directions and geocoding services answered offline.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var later = engine.later, toLatLng = engine.toLatLng;

  // No service is reachable from here: every request is logged and answered, after
  // the caller has returned, with the status that tells "nothing found".
  var requestLog = [];
  function logRequest(service, method, request, status) {
    requestLog.push({ service: service, method: method, request: engine.plain(request, 0), status: status, time: Date.now() });
  }

  function answerLater(callback, args, failure) {
    if (typeof callback === 'function') {
      later(function () { callback.apply(null, args); }, 0);
      return undefined;
    }
    return new Promise(function (resolve, reject) {
      later(function () {
        var err = new Error(failure.message);
        err.code = failure.code;
        reject(err);
      }, 0);
    });
  }

  function StreetViewService() {}
  StreetViewService.prototype.getPanoramaByLocation = function (latLng, radius, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanoramaByLocation', { location: toLatLng(latLng), radius: radius }, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  StreetViewService.prototype.getPanoramaById = function (pano, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanoramaById', { pano: pano }, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  StreetViewService.prototype.getPanorama = function (request, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanorama', request, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  maps.StreetViewService = StreetViewService;

  function DirectionsService() {}
  DirectionsService.prototype.route = function (request, callback) {
    var status = maps.DirectionsStatus.ZERO_RESULTS;
    logRequest('directions', 'route', request, status);
    return answerLater(callback, [{ routes: [], geocoded_waypoints: [], request: request, status: status }, status],
      { code: status, message: 'No route (offline engine)' });
  };
  maps.DirectionsService = DirectionsService;

  function Geocoder() {}
  Geocoder.prototype.geocode = function (request, callback) {
    var status = maps.GeocoderStatus.ZERO_RESULTS;
    logRequest('geocoder', 'geocode', request, status);
    return answerLater(callback, [[], status], { code: status, message: 'No geocoding result (offline engine)' });
  };
  maps.Geocoder = Geocoder;

  engine.requestLog = requestLog;
})(window.google.maps.__modules);
