/*
 * Orvista local maps engine: street view and geocoding services answered offline;
 * directions answered by the host that served the engine.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var later = engine.later, toLatLng = engine.toLatLng, LatLngBounds = engine.LatLngBounds;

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

  // Directions come from the host that served the page and the engine: its
  // "directions" endpoint beside "maps/" asks the directions provider configured on
  // the server and answers with a DirectionsResult in JSON. The request is
  // authenticated as the host's callbacks are: the session cookie and the page's token.
  var directionsUrl = new URL('../directions', new URL(engine.loaderInfo.mapsBase || 'maps/', document.baseURI)).href;

  // A place as the text the server's providers take: "lat,lng" or an address.
  function placeText(place) {
    if (place === undefined || place === null) return '';
    if (typeof place === 'string') return place;
    var at = toLatLng(place) || toLatLng(place.location);
    if (at) return at.lat() + ',' + at.lng();
    if (typeof place.query === 'string') return place.query;
    if (typeof place.location === 'string') return place.location;
    return String(place);
  }

  function directionsRequestJson(request) {
    return JSON.stringify({
      origin: placeText(request.origin),
      destination: placeText(request.destination),
      travelMode: String(request.travelMode || 'DRIVING'),
      waypoints: (request.waypoints || []).map(function (w) {
        return { location: placeText(w && w.location !== undefined ? w.location : w), stopover: !w || w.stopover !== false };
      }),
      optimizeWaypoints: !!request.optimizeWaypoints,
      avoidHighways: !!request.avoidHighways,
      avoidTolls: !!request.avoidTolls,
      provideRouteAlternatives: !!request.provideRouteAlternatives,
      unitSystem: request.unitSystem === maps.UnitSystem.IMPERIAL ? 1 : 0
    });
  }

  function pageToken() {
    var named = document.getElementsByName('ov-token');
    var field = named.length ? named[0] : document.getElementById('ov-token');
    return field ? field.value : '';
  }

  // The answer's plain coordinates as the API's objects.
  function toResult(answer, request) {
    function points(list) { return (list || []).map(toLatLng).filter(Boolean); }
    (answer.routes || []).forEach(function (route) {
      route.bounds = new LatLngBounds(route.bounds || {});
      route.overview_path = points(route.overview_path);
      (route.legs || []).forEach(function (leg) {
        leg.start_location = toLatLng(leg.start_location);
        leg.end_location = toLatLng(leg.end_location);
        leg.via_waypoints = [];
        (leg.steps || []).forEach(function (step) {
          step.start_location = toLatLng(step.start_location);
          step.end_location = toLatLng(step.end_location);
          step.path = step.lat_lngs = points(step.path);
        });
      });
    });
    return { routes: answer.routes || [], geocoded_waypoints: [], request: request, status: answer.status };
  }

  function askHost(request) {
    // A page that no host served (it has no token) has no one to ask: nothing found.
    var token = pageToken();
    if (!token) return Promise.resolve({ status: maps.DirectionsStatus.ZERO_RESULTS });
    var body = new URLSearchParams();
    body.append('ov-token', token);
    body.append('ov-request', directionsRequestJson(request));
    return fetch(directionsUrl, { method: 'POST', body: body, credentials: 'same-origin', cache: 'no-store' })
      .then(function (response) {
        // No such endpoint (the engine served without the host): nothing found, as offline.
        if (response.status === 404 || response.status === 405) return { status: maps.DirectionsStatus.ZERO_RESULTS };
        if (response.status === 403) return { status: maps.DirectionsStatus.REQUEST_DENIED };
        if (!response.ok) return { status: maps.DirectionsStatus.UNKNOWN_ERROR };
        return response.json();
      })
      .catch(function () { return { status: maps.DirectionsStatus.UNKNOWN_ERROR }; });
  }

  function DirectionsService() {}
  DirectionsService.prototype.route = function (request, callback) {
    var answered = engine.whilePending(askHost(request || {}).then(function (answer) {
      var status = maps.DirectionsStatus[answer && answer.status] || maps.DirectionsStatus.UNKNOWN_ERROR;
      var result = toResult(status === maps.DirectionsStatus.OK ? answer : { status: status }, request);
      logRequest('directions', 'route', request, status);
      return result;
    }));
    if (typeof callback === 'function') {
      answered.then(function (result) {
        try { callback(result, result.status); } catch (err) { engine.reportError(err); }
      });
      return undefined;
    }
    return answered.then(function (result) {
      if (result.status === maps.DirectionsStatus.OK) return result;
      var err = new Error('No route (' + result.status + ')');
      err.code = result.status;
      throw err;
    });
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
